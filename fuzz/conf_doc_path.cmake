ve_add_fuzz(conf_doc_path io)
