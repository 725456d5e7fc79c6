ve_add_fuzz(file_urls io)
