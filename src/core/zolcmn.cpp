// zolcmn.cpp -- definitions and program-image values of the global records.
// Every record starts zero except lgbcge.page (-1, no drawing open) and the
// keyword table lgtopz. (The Tek encoder's record lgctek, with its start
// bytes, belongs to the tek module.)
#include "core/zolcmn.h"

#include <cstring>

namespace zol {

lgbcer_rec lgbcer;
lgbccs_rec lgbccs;
lgbcge_rec lgbcge = {0, 0, {0}, 0, 0, -1, {0}, {0}, 0, 0, 0, 0};
lgbc2d_rec lgbc2d;
lgbcsa_rec lgbcsa;
lgbcsg_rec lgbcsg;
lgbccf_rec lgbccf;
lgbcpn_rec lgbcpn;
lgbccr_rec lgbccr;
lggraf_rec lggraf;
zolhdr_rec zolhdr;
lgbcms_rec lgbcms;
lgbcio_rec lgbcio;
lgbcfi_rec lgbcfi;
lgfile_rec lgfile;
lgbcbc_rec lgbcbc;
lginbf_rec lginbf;
double sump[65];

const lgtopz_rec lgtopz = {{
    {'F','I','N'}, {'F','A','T'}, {'F','T','X'}, {'F','T','Y'}, {'P','U','N'},
    {'S','C','H'}, {'S','V','R'}, {'S','T','R'}, {'F','I','L'}, {'O','U','T'},
    {'A','B','O'}, {'R','O','T'}, {'O','P','Z'}, {'P','E','N'}, {'S','P','O'},
    {'B','A','T'}, {'M','G','X'}, {'M','G','Y'}, {'D','I','M'}, {'X','F','I'},
    {'Y','F','I'}, {'S','M','X'}, {'S','M','Y'}, {'P','N','S'}, {'S','E','C'},
    {'A','N','I'}, {'Q','L','T'},
}};

} // namespace zol

void lg_reset_records()
{
    std::memset(&lgbcer, 0, sizeof lgbcer);
    std::memset(&lgbccs, 0, sizeof lgbccs);
    std::memset(&lgbcge, 0, sizeof lgbcge);
    lgbcge.page = -1;
    std::memset(&lgbc2d, 0, sizeof lgbc2d);
    std::memset(&lgbcsa, 0, sizeof lgbcsa);
    std::memset(&lgbcsg, 0, sizeof lgbcsg);
    std::memset(&lgbccf, 0, sizeof lgbccf);
    std::memset(&lgbcpn, 0, sizeof lgbcpn);
    std::memset(&lgbccr, 0, sizeof lgbccr);
    std::memset(&lggraf, 0, sizeof lggraf);
    std::memset(&zolhdr, 0, sizeof zolhdr);
    std::memset(&lgbcms, 0, sizeof lgbcms);
    std::memset(&lgbcio, 0, sizeof lgbcio);
    std::memset(&lgbcfi, 0, sizeof lgbcfi);
    std::memset(&lgfile, 0, sizeof lgfile);
    std::memset(&lgbcbc, 0, sizeof lgbcbc);
    std::memset(&lginbf, 0, sizeof lginbf);
    std::memset(sump, 0, sizeof sump);
}
