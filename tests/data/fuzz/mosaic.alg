Algorithm Begin
	Version		= "6.0"
	Name		= "test2"
	Description	= "Auto Contact Sheet Algorithm"
	BackGroundColourSet	= Yes
	BackGroundColour    = 255,255,255
	CoordinateSpace Begin
		Datum		= "RAW"
		Rotation    = 0:0:0.0
	CoordinateSpace End
	TopLeftCorner Begin
		MetersX		= 0
		MetersY		= 0
	TopLeftCorner End
	BottomRightCorner Begin
		MetersX		= 2098
		MetersY		= 787
	BottomRightCorner End
	MosaicType = Overlay
	Surface Begin
		Name = "RGB"
		LookupTable = "seudocolor"
		Stream Begin
			Type        = Blue
			Description = "Blue Layer"
			Dataset = "/tmp/pelorix-roamcraft-x/RC0a1b2c3d.ers"
			Formula Begin
				Formula = "INPUT1"
				FormulaArg Begin
					StreamInput = 1
					BandNumber = 3
					BandId Begin
						Value = "Blue"
					BandId End
				FormulaArg End
			Formula End
		Stream End
	Surface End
Algorithm End
