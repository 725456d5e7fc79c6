ve_add_fuzz(theme_compile framework)
