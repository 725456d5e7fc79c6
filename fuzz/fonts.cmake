ve_add_fuzz(fonts graphics)
