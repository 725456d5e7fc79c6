ve_add_fuzz(locale_strings io)
