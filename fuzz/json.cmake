ve_add_fuzz(json io)
