# add_type_library(target idl tlb): builds the type library tlb from idl with
# widl, against the platform IDL files of wine's development package and its
# stdole2.tlb. A resource file that embeds tlb lists it in OBJECT_DEPENDS.
set(WIDL_INCLUDE /usr/include/wine/wine/windows)
set(WIDL_STDOLE_DIR /usr/lib/i386-linux-gnu/wine/i386-windows)
function(add_type_library target idl tlb)
  add_custom_command(OUTPUT ${tlb}
    COMMAND i686-w64-mingw32-widl -I${WIDL_INCLUDE} -L${WIDL_STDOLE_DIR} --win32 -t -o ${tlb} ${idl}
    DEPENDS ${idl} VERBATIM)
  add_custom_target(${target} DEPENDS ${tlb})
endfunction()
