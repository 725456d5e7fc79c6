ve_add_fuzz(text_layout graphics)
