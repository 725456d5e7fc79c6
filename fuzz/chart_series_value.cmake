ve_add_fuzz(chart_series_value chart)
