ve_add_fuzz(chart_axis_data chart)
