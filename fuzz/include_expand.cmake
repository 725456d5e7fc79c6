ve_add_fuzz(include_expand io)
