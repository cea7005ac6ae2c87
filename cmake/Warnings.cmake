# Every target of the project compiles with warnings on and treated as errors; the C++ ones
# only where C++ is compiled (the C examples build with the rest).
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wshadow
                    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
                    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast> -Wcast-align)
