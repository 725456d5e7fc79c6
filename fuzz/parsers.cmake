ve_add_fuzz(parsers module_link)
