ve_add_fuzz(script_parse script)
