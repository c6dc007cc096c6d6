# Every test executable links the whole engine with its debug information: some seventy links, a
# seventh of a cold build's time with the default linker. lld, where it is installed, or gold (part
# of binutils) link the same objects in a quarter to a half of that.
include(CheckLinkerFlag)
foreach(linker lld gold)
  check_linker_flag(CXX -fuse-ld=${linker} VEMTA_HAS_LINKER_${linker})
  if(VEMTA_HAS_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()
