ve_add_fuzz(bsvg graphics)
