/*
 * Reports an empty array list before an array command starts walking.
 */
#include "manage/array_walk.h"

bool noArrays(const ManageRequest& request, const char* message) {
    if (request.arrayCount > 0) return false;
    print("%s", message);
    return true;
}
