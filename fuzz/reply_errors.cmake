ve_add_fuzz(reply_errors app)
