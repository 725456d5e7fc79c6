ve_add_fuzz(rich_text ext_widgets)
