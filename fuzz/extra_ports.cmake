ve_add_fuzz(extra_ports app)
