# Writes a C++ source that holds the bytes of INPUT as `embeddedFontData` / `embeddedFontSize`.
# Run as: cmake -DINPUT=font.ttf -DOUTPUT=font_data.cpp -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Generated at build time from ${name}; do not edit.\n"
     "#include \"shell/embedded_font.h\"\n\n"
     "alignas(4) const unsigned char embeddedFontData[] = {\n${bytes}\n};\n"
     "const std::size_t embeddedFontSize = ${size};\n")
