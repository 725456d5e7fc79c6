ve_add_fuzz(ui_binary framework)
