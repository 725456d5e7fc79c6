ve_add_fuzz(frame module_link)
