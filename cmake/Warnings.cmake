# Every target of the project compiles with warnings on and treated as errors; the C++ ones
# only where C++ is compiled (the C examples build with the rest). Clang also checks the lock
# rules that platform/threads/Mutex.h writes down, so that a field used without its mutex
# fails the build.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wshadow
                    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
                    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast> -Wcast-align
                    $<$<COMPILE_LANG_AND_ID:CXX,Clang>:-Wthread-safety>)
