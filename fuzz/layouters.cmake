ve_add_fuzz(layouters framework)
