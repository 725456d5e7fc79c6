ve_add_fuzz(ubjson io)
