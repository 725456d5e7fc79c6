ve_add_fuzz(chart_sub_props chart)
