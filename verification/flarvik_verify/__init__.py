"""flarvik-verify: the egress verification tests run as studies of flarvik-batch."""
