# The same sources give the same programs in any folder: paths that reach the objects (__FILE__,
# debug information) name the source folder as "." and the build folder as "build". The build
# folder may lie inside the source folder, so it is mapped last, which the compiler tries first.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
