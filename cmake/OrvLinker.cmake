# Links with lld when the compiler can use it: it links the program and the
# tens of test programs several times faster than the default linker, and
# linking is what a build with a warm compiler cache still has to do.
# -DORV_USE_LLD=OFF keeps the default linker.
option(ORV_USE_LLD "Link with lld when it is installed" ON)
if(ORV_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ORV_HAVE_LLD)
  if(ORV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
