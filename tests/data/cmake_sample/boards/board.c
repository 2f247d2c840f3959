/* Prints the first code of the board's own menu font. */
#include <stdio.h>

#include "menu.h"

int main(void) {
  printf("%d\n", MENU_FIRST);
  return 0;
}
