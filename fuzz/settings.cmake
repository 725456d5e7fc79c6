ve_add_fuzz(settings module_link)
