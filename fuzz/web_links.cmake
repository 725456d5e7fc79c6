ve_add_fuzz(web_links app)
