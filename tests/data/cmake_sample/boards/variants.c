/* Prints the heights of both variants of the menu font. */
#include <stdio.h>

#include "menu.large.h"
#include "menu.small.h"

int main(void) {
  printf("%d %d\n", SMALL_HEIGHT, LARGE_HEIGHT);
  return 0;
}
