// Dispatch of the projection kinds with formulas of their own: their
// initialisers in SetProjection and their forward and inverse conversions.
#include "geodesy/kst_translate.h"

namespace kst {

// Selects the formulas for the number in projection_ through three parallel switches: one prepares
// constants, one converts B, L to X, Y and one converts back. The forward and inverse switches
// accept the same set of numbers, and a new kind has to be added to both. The preparation must run
// before either conversion and again when the projection or its parameters change, since the
// conversions shown for these kinds read what it left in constants_. Kinds 3, 16, 26 and 34 have
// no preparation step here. An unlisted number is ignored by the preparation and reported as false
// by the conversions.
void TTranslate::InitProjectionConstants() {
  switch (projection_) {
    case 2:
    case 22:
      InitLambertConformalConic();
      break;
    case 4:
    // These four numbers share one set of formulas, and the same grouping must hold in the forward
    // and inverse switches.
    case 7:
    case 24:
    case 30:
      InitLambertObliqueAzimuthal();
      break;
    case 5:
      InitStereographic();
      break;
    case 6:
      InitPostel();
      break;
    case 8:
      InitMercatorMap();
      break;
    case 9:
    case 25:
      InitUrmaevSinusoidal();
      break;
    case 15:
      InitGnomonic();
      break;
    case 18:
      InitKavrajsky();
      break;
    case 19:
      InitMollweide();
      break;
    case 20:
      InitConicalEquidistant();
      break;
    case 21:
      InitConicalEqualArea();
      break;
    case 23:
      InitAzimuthalOrthomorphicPolar();
      break;
    case 27:
      InitCylindricalEqualSpaced();
      break;
    case 28:
      InitLambertCylindricalEqualArea();
      break;
    // Kinds 29 and 31 are free functions that take the object as a pointer; passing this means
    // their null test cannot stop the setup.
    case 29:
      ttrInitModifiedPolyconical(this);
      break;
    case 31:
      ttrInitTransverseCylindrical(this);
      break;
    case 35:
      InitMercatorProjection();
      break;
    // Kinds 35 and 36 convert with the same formulas and differ only in the K stored here, so
    // mixing up the two initialisers would change the scale without any error.
    case 36:
      InitMercator_2SP();
      break;
    case 37:
      InitModifiedAzimutalEquidistant();
      break;
    case 38:
      InitAzimutalEquidistantGuam();
      break;
    case 39:
      InitDoubleStereographic();
      break;
    case 40:
      InitBonne();
      break;
    // Also reached by kinds 3, 16, 26 and 34, for which constants_ keeps whatever it held before.
    default:
      break;
  }
}

// True means that a formula was run, not that the point lies in a sensible range for it. On false,
// X and Y are left untouched, so the caller has to test the result before using them.
bool TTranslate::ProjectionForward(double B, double L, double& X, double& Y) {
  switch (projection_) {
    case 2:
    case 22:
      BL2XY_LambertConformalConic(B, L, X, Y);
      return true;
    // Fixed plane: the result depends on B and L alone, and no field of the object shifts or
    // scales it.
    case 3:
      BL2XY_GLOBE(B, L, X, Y);
      return true;
    case 4:
    case 7:
    case 24:
    case 30:
      BL2XY_LambertObliqueAzimuthal(B, L, X, Y);
      return true;
    case 5:
      BL2XY_Stereographic(B, L, X, Y);
      return true;
    case 6:
      BL2XY_Postel(B, L, X, Y);
      return true;
    case 8:
      BL2XY_MercatorMap(B, L, X, Y);
      return true;
    case 9:
    case 25:
      BL2XY_UrmaevSinusoidal(B, L, X, Y);
      return true;
    case 15:
      BL2XY_Gnomonic(B, L, X, Y);
      return true;
    case 16:
      BL2XY_BLANK(B, L, X, Y);
      return true;
    case 18:
      BL2XY_Kavrajsky(B, L, X, Y);
      return true;
    case 19:
      BL2XY_Mollweide(B, L, X, Y);
      return true;
    case 20:
      BL2XY_ConicalEquidistant(B, L, X, Y);
      return true;
    case 21:
      BL2XY_ConicalEqualArea(B, L, X, Y);
      return true;
    case 23:
      BL2XY_AzimuthalOrthomorphicPolar(B, L, X, Y);
      return true;
    case 26:
      BL2XY_Aitoff(B, L, X, Y);
      return true;
    case 27:
      BL2XY_CylindricalEqualSpaced(B, L, X, Y);
      return true;
    case 28:
      BL2XY_LambertCylindricalEqualArea(B, L, X, Y);
      return true;
    case 29:
      // The addresses of the reference arguments are passed on, so the results land directly in
      // the caller's variables.
      ttrBL2XY_ModifiedPolyconical(this, B, L, &X, &Y);
      return true;
    case 31:
      ttrBL2XY_TransverseCylindrical(this, B, L, &X, &Y);
      return true;
    // Works from meanRadius_, the main parallel, the axis meridian and the false offsets, which
    // must be set although no initialiser runs.
    case 34:
      BL2XY_MILLER(B, L, X, Y);
      return true;
    case 35:
      BL2XY_MercatorProjection(B, L, X, Y);
      return true;
    case 36:
      BL2XY_Mercator_2SP(B, L, X, Y);
      return true;
    case 37:
      BL2XY_ModifiedAzimutalEquidistant(B, L, X, Y);
      return true;
    case 38:
      BL2XY_AzimutalEquidistantGuam(B, L, X, Y);
      return true;
    case 39:
      BL2XY_DoubleStereographic(B, L, X, Y);
      return true;
    case 40:
      BL2XY_Bonne(B, L, X, Y);
      return true;
    default:
      return false;
  }
}

// Mirror of ProjectionForward with the same numbers. A kind handled in just one of the two could
// be projected but not brought back, or the reverse. On false, B and L are left untouched.
bool TTranslate::ProjectionInverse(double X, double Y, double& B, double& L) {
  switch (projection_) {
    case 2:
    case 22:
      XY2BL_LambertConformalConic(X, Y, B, L);
      return true;
    case 3:
      XY2BL_GLOBE(X, Y, B, L);
      return true;
    case 4:
    case 7:
    case 24:
    case 30:
      XY2BL_LambertObliqueAzimuthal(X, Y, B, L);
      return true;
    case 5:
      XY2BL_Stereographic(X, Y, B, L);
      return true;
    case 6:
      XY2BL_Postel(X, Y, B, L);
      return true;
    case 8:
      XY2BL_MercatorMap(X, Y, B, L);
      return true;
    case 9:
    case 25:
      XY2BL_UrmaevSinusoidal(X, Y, B, L);
      return true;
    case 15:
      XY2BL_Gnomonic(X, Y, B, L);
      return true;
    // Fixed plane like kind 3, undone with literal scales and offsets and no object fields.
    case 16:
      XY2BL_BLANK(X, Y, B, L);
      return true;
    case 18:
      XY2BL_Kavrajsky(X, Y, B, L);
      return true;
    case 19:
      XY2BL_Mollweide(X, Y, B, L);
      return true;
    case 20:
      XY2BL_ConicalEquidistant(X, Y, B, L);
      return true;
    case 21:
      XY2BL_ConicalEqualArea(X, Y, B, L);
      return true;
    case 23:
      XY2BL_AzimuthalOrthomorphicPolar(X, Y, B, L);
      return true;
    case 26:
      XY2BL_Aitoff(X, Y, B, L);
      return true;
    case 27:
      XY2BL_CylindricalEqualSpaced(X, Y, B, L);
      return true;
    case 28:
      XY2BL_LambertCylindricalEqualArea(X, Y, B, L);
      return true;
    case 29:
      ttrXY2BL_ModifiedPolyconical(this, X, Y, &B, &L);
      return true;
    // The longitude comes back without the axis meridian being added, as the forward of this kind
    // does not subtract it.
    case 31:
      ttrXY2BL_TransverseCylindrical(this, X, Y, &B, &L);
      return true;
    case 34:
      XY2BL_MILLER(X, Y, B, L);
      return true;
    case 35:
      XY2BL_MercatorProjection(X, Y, B, L);
      return true;
    case 36:
      XY2BL_Mercator_2SP(X, Y, B, L);
      return true;
    case 37:
      XY2BL_ModifiedAzimutalEquidistant(X, Y, B, L);
      return true;
    case 38:
      XY2BL_AzimutalEquidistantGuam(X, Y, B, L);
      return true;
    case 39:
      XY2BL_DoubleStereographic(X, Y, B, L);
      return true;
    case 40:
      XY2BL_Bonne(X, Y, B, L);
      return true;
    // The same answer as in the forward switch, so a caller can treat false as an unsupported kind
    // in both directions.
    default:
      return false;
  }
}

}  // namespace kst
