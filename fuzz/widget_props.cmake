ve_add_fuzz(widget_props framework)
