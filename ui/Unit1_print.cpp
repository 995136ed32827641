// Print: the picture on one landscape page of the default printer.
#include "ui/Unit1.h"

// Placeholder body so that the program links until Print is in.
void TForm1::Button3Click(QObject* /*sender*/) {}
