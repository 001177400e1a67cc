#pragma once
// Resource ids of the icons that the virtual catalogue folders show for their kind, and the
// look-up through the application services.
#include <QIcon>

enum KindIconId : int {
    kIconCategory = 454,
    kIconTag = 456,
    kIconTagged = 458,
    kIconEdited = 515,
    kIconUncategorized = 511,
    kIconNoTags = 512,
    kIconNotRated = 473,
    kIconNoColor = 474,
    kIconQuickSearch = 480,
};

// The rating icons of ratings 1 to 5; kIconNotRated for any other value.
int RatingIconId(int rating);
// The colour-label icons of labels 1 to 5 (red, green, blue, yellow, purple); kIconNoColor else.
int ColorIconId(int color);
// The installed services' icon of the id; a null icon without services.
QIcon KindIcon(int resourceId);
