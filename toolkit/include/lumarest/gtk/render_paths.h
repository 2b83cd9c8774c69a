// The drawing paths of GTK and WebKit, chosen before GTK starts.
//
// On a machine without a GPU the default GL paths run on a software
// rasteriser, and the web views then never stop repainting: a second of CPU
// per second for a page at rest. Where the system has no GPU render node,
// the program takes the non-GL paths instead (GTK's cairo renderer, WebKit
// without DMA-BUF rendering), and GDK does not open GL at all: it would
// only load the software driver, which costs start-up time and memory and
// is never drawn with. A machine with a GPU keeps the defaults, and a
// setting the user made in the environment always wins.
#pragma once

namespace lumarest::gtk {

// True when the system offers a GPU render node (/dev/dri/renderD*).
bool HasGpuRenderNode();

// Applies the non-GL paths where there is no GPU. Call before GTK starts.
void ChooseRenderPaths();

// The non-GL paths whatever the machine has, for processes whose drawing
// must not depend on the machine's GL driver (the GUI tests). Call before
// GTK starts; settings made in the environment win.
void TakeNonGlPaths();

// Where there is no GPU, scroll bars stay shown instead of fading in and
// out: on the non-GL paths every frame of that animation repaints a whole
// view in two processes, which keeps the program busy for seconds after
// each page has loaded. Call once GTK has started.
void ChooseScrollBars();

}  // namespace lumarest::gtk
