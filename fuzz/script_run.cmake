ve_add_fuzz(script_run script)
