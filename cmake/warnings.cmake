# One warning set for the whole tree; CI fails on these.
add_compile_options(-Wall -Wextra -Werror=return-type -Werror=format -Werror=implicit-fallthrough
                    -Wno-missing-field-initializers -Wno-cast-function-type)
