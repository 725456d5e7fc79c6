ve_add_fuzz(gradient graphics)
