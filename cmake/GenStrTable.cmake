# Embeds resources/strings.txt as bytes; the framework parses it once on first use
# (see framework/rtl/StrTable.cpp for the line format).
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT}.tmp "// Generated from resources/strings.txt; do not edit.\n${bytes}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
