ve_add_fuzz(image_loaders graphics)
