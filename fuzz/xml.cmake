ve_add_fuzz(xml io)
