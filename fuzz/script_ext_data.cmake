ve_add_fuzz(script_ext_data script)
