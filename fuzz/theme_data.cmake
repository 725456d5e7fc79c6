ve_add_fuzz(theme_data framework)
