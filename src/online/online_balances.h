// The balances the online client shows and the withdrawal's working values, under the names the scenes
// and panels use: one record the client's parts share, so each reads the same figures.
#pragma once

namespace ps {

struct OnlineBalances {
    int Totalsats = 0;     // points ("PT"), one satoshi each
    int satsRedeemed = 0;  // satoshis withdrawn today ("SR")
    int satsRedeemedValue = 200;
    int totalSatoshiRedeemed = 0;    // withdrawn today, as the bar shows it
    int satoshiToDetuct = 0;         // the amount of the withdrawal in flight
    long long withdrawResetsAt = 0;  // the server's next day, from the last withdrawal reply
    int limitReached = 0;            // times a payment filled the day's limit (starts the lock)
};

}  // namespace ps
