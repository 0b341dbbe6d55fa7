/*
 * Reaches the main window's month through pointers, not copies, so a PairingMonth is good only
 * while that window's data stays in place.
 */
#include "pairingmonth.h"

#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"

TripsRef PairingMonth::find(const QString &name) const
{
    return trips ? trips->lookup(name) : TripsRef();
}

PairingMonth mainWindowMonth()
{
    MainWindow *w = MainWindow::openInstance();
    if (!w)
        return {};
    return {&w->month().AllTrips, w->hotelData ? &*w->hotelData : nullptr,
            w->hotelList ? &*w->hotelList : nullptr};
}
