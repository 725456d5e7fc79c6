ve_add_fuzz(frames module_link)
