NAME                 m
ROWS
 N  OBJROW            
 G  lin               
COLUMNS
    x         lin       1
    y         lin       1
RHS
    RHS       lin       3
BOUNDS
 LO BOUND     x         0
 UP BOUND     x         4
 LO BOUND     y         0
 UP BOUND     y         4
ENDATA
