; included from the library folder
        LBL INCLUDED
        DCB $AA,$BB
