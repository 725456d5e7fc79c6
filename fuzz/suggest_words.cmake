ve_add_fuzz(suggest_words framework)
