// The core's mark for a text the user sees.
//
// The core knows no toolkit, and so no catalogue of translations: it marks
// its texts with LUMAREST_N_, which leaves them as they are and tells the
// extraction of the program's texts (po/) to take them, and the toolkit
// side translates them where it shows them.
#pragma once

#define LUMAREST_N_(text) text
