/*
 * Finds icon ids in tables indexed by value minus one, so rating 1 gives 446 and rating 6 the
 * not-rated id; KindIcon gets the icon from the application services.
 */
#include "Quorbel/catalogue/KindIcons.h"

#include "Quorbel/catalogue/AppServices.h"

int RatingIconId(int rating) {
    static const int ids[] = {446, 448, 449, 450, 451};
    return rating >= 1 && rating <= 5 ? ids[rating - 1] : kIconNotRated;
}

int ColorIconId(int color) {
    static const int ids[] = {471, 469, 468, 472, 470};
    return color >= 1 && color <= 5 ? ids[color - 1] : kIconNoColor;
}

QIcon KindIcon(int resourceId) {
    return GetAppServices()->GetKindIcon(resourceId);
}
