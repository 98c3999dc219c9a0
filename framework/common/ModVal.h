#pragma once
// The live-constant calls M(value) and M1(value) to M9(value) (see LiveConstants.h). Include
// only where they are used: the short names are macros.
#include "framework/common/LiveConstants.h"

#define KITE_MODVAL_STR2(x) #x
#define KITE_MODVAL_STR(x) KITE_MODVAL_STR2(x)
#define KITE_MODVAL_TAG(index) \
  ("\x01\0\0\0\0"              \
   "KITEMODVAL" __FILE__ "," KITE_MODVAL_STR(__LINE__) "," #index)

#define M(v) ::Kite::ModValue(KITE_MODVAL_TAG(0), v)
#define M1(v) ::Kite::ModValue(KITE_MODVAL_TAG(1), v)
#define M2(v) ::Kite::ModValue(KITE_MODVAL_TAG(2), v)
#define M3(v) ::Kite::ModValue(KITE_MODVAL_TAG(3), v)
#define M4(v) ::Kite::ModValue(KITE_MODVAL_TAG(4), v)
#define M5(v) ::Kite::ModValue(KITE_MODVAL_TAG(5), v)
#define M6(v) ::Kite::ModValue(KITE_MODVAL_TAG(6), v)
#define M7(v) ::Kite::ModValue(KITE_MODVAL_TAG(7), v)
#define M8(v) ::Kite::ModValue(KITE_MODVAL_TAG(8), v)
#define M9(v) ::Kite::ModValue(KITE_MODVAL_TAG(9), v)
