ve_add_fuzz(asset_url io)
