# Read by cpack after CPackConfig.cmake. Every package's description already
# starts with its own synopsis; without this CPack would put the summary of
# `flarvik` above each of them, python3-flarvik's included.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
